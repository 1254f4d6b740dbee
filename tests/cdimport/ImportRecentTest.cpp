// The album folder an import wrote goes into the recent-file list; choosing it lists the album.
#include <QAction>

#include "cdimport/ImportFormat.h"
#include "shell/MainFrame.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "tests/cdimport/ImportFixture.h"

namespace importtest {
namespace {

// Goes through one import per format in a single session of the application and checks that the
// album folder heads the recent list and stands there once. Then it empties the playlist and opens
// the folder through its entry, so that the titles compared come from the entry alone. The two
// cases differ in what a row shows: a WAV file gives its file name, an image gives the titles of
// its tracks.
TEST_F(ImportTest, TheImportedAlbumFolderIsARecentEntryThatListsTheAlbum)
{
    struct Case {
        const char* name;
        ImportFormat format;
        std::vector<std::string> titles; // of the rows the entry gives
    };
    const Case cases[] = {
        {"wav", ImportFormat::Wav, {" 1 Intro.wav", " 2 Outro.wav"}},
        {"flac image", ImportFormat::FlacImage, {"Intro", "Outro"}},
    };
    const discmaker::DiscSpec disc = ShortDisc(2);
    AttachDisc(disc);
    AddEntry(disc, "Artist / Album", {"Intro", "Outro"});
    StartApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame().SetImportFormat(c.format);
        const std::string chosen = MakeFolder(c.name);
        m_picker->answers.push_back({true, chosen});
        ASSERT_TRUE(RunImport());
        // The entry "Artist / Album" becomes the folder name "Artist - Album".
        const std::string album = chosen + "/Artist - Album";
        const std::vector<std::string>& recent = m_app->GetRecentFileList().Entries();
        ASSERT_FALSE(recent.empty());
        EXPECT_EQ(recent.front(), album);
        EXPECT_EQ(std::count(recent.begin(), recent.end(), album), 1);

        Frame().ClearList();
        m_app->OpenRecentFile(album);
        // The titles are read only after the rows' information has arrived.
        ASSERT_TRUE(WaitForRowInfo());
        const PlaylistModel& rows = View().GetPlaylist();
        std::vector<std::string> titles;
        for (int r = 0; r < rows.Count(); ++r)
            titles.push_back(rows.Title(r));
        EXPECT_EQ(titles, c.titles);
    }
}

} // namespace
} // namespace importtest
