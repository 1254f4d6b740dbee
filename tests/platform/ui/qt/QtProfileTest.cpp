#include "platform/ui/qt/QtProfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The profile in its INI file under the XDG config folder (the tests' own, never the user's).
TEST(QtProfile, KeepsValuesInAnIniFileUnderTheOrganisationFolder)
{
    const std::string organisation
        = "Tolvane profile test " + std::to_string(QCoreApplication::applicationPid());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + QString::fromStdString(organisation);
    {
        auto profile = platform::CreateQtProfile(organisation, "Tolvane");
        EXPECT_EQ(profile->GetString("FreeDB", "ServerUrl", "fallback"), "fallback");
        EXPECT_EQ(profile->GetInt("FreeDB", "ProtoLevel", 3), 3);
        profile->WriteString("Recent File List", "File1", "/music/曲.wav");
        profile->WriteInt("FreeDB", "ProtoLevel", 6);
        profile->WriteString("FreeDB", "HelloUser", "gone");
        profile->RemoveValue("FreeDB", "HelloUser");
    }
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/Tolvane.ini")));
    {
        auto again = platform::CreateQtProfile(organisation, "Tolvane");
        EXPECT_EQ(again->GetString("Recent File List", "File1", ""), "/music/曲.wav");
        EXPECT_EQ(again->GetInt("FreeDB", "ProtoLevel", 1), 6);
        EXPECT_EQ(again->GetString("FreeDB", "HelloUser", "absent"), "absent");
        // A value that is not a number gives the fallback.
        again->WriteString("FreeDB", "ProtoLevel", "six");
        EXPECT_EQ(again->GetInt("FreeDB", "ProtoLevel", 1), 1);
    }
    QDir(folder).removeRecursively();
}

// What a user may type into the file by hand, and a file that cannot be written.
TEST(QtProfile, ReadsHandWrittenValuesWholeAndTellsAFailedWrite)
{
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Tolvane profile errors ") + QString::number(QCoreApplication::applicationPid());
    const QString folder = root + QStringLiteral("/org");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile file(folder + QStringLiteral("/Tolvane.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[FreeDB]\nHelloUser=me, myself\nHelloHost=example.org\n");
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root);
    {
        auto profile = platform::CreateQtProfile("org", "Tolvane");
        EXPECT_EQ(profile->GetString("FreeDB", "HelloUser", ""), "me, myself");
        EXPECT_EQ(profile->GetString("FreeDB", "HelloHost", ""), "example.org");
    }
    // The organisation folder is a plain file: nothing can be written below it.
    {
        QFile blocker(root + QStringLiteral("/blocked"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    {
        auto profile = platform::CreateQtProfile("blocked", "Tolvane");
        ::testing::internal::CaptureStderr();
        profile->WriteString("Recent File List", "File1", "/music/a.wav");
        profile->Flush();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("blocked/Tolvane.ini failed"), std::string::npos) << said;
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QDir(root).removeRecursively();
}

QString ConfigFolder(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + name;
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An earlier version's profile is carried over to the new place once, and left as it was.
TEST(QtProfile, CarriesTheOldProfileOverOnce)
{
    const std::string pid = std::to_string(QCoreApplication::applicationPid());
    const std::string oldOrganisation = "アプリ old " + pid;
    const std::string newOrganisation = "tolvane new " + pid;
    const platform::QtProfilePlace from {oldOrganisation, "Tolvane"};
    const platform::QtProfilePlace to {newOrganisation, "tolvane"};
    EXPECT_FALSE(platform::CarryOverQtProfile(from, to)); // nothing to carry
    {
        auto old = platform::CreateQtProfile(oldOrganisation, "Tolvane");
        old->WriteString("Recent File List", "File1", "/music/曲.wav");
        old->WriteString("FreeDB", "ServerUrl", "http://example.org/~cddb/cddb.cgi");
        old->WriteInt("FreeDB", "ProtoLevel", 5);
    }
    const QString oldFile = QString::fromStdString(platform::QtProfileFileName(from));
    const QByteArray oldBytes = Contents(oldFile);
    ASSERT_FALSE(oldBytes.isEmpty());

    EXPECT_TRUE(platform::CarryOverQtProfile(from, to));
    EXPECT_EQ(QString::fromStdString(platform::QtProfileFileName(to)),
        ConfigFolder(QString::fromStdString(newOrganisation)) + QStringLiteral("/tolvane.ini"));
    {
        auto carried = platform::CreateQtProfile(newOrganisation, "tolvane");
        EXPECT_EQ(carried->GetString("Recent File List", "File1", ""), "/music/曲.wav");
        EXPECT_EQ(carried->GetString("FreeDB", "ServerUrl", ""), "http://example.org/~cddb/cddb.cgi");
        EXPECT_EQ(carried->GetInt("FreeDB", "ProtoLevel", 1), 5);
        carried->WriteInt("FreeDB", "ProtoLevel", 6);
    }
    EXPECT_EQ(Contents(oldFile), oldBytes);
    // Once the new profile exists, the old one is not read again.
    EXPECT_FALSE(platform::CarryOverQtProfile(from, to));
    EXPECT_EQ(platform::CreateQtProfile(newOrganisation, "tolvane")->GetInt("FreeDB", "ProtoLevel", 1), 6);

    QDir(ConfigFolder(QString::fromStdString(oldOrganisation))).removeRecursively();
    QDir(ConfigFolder(QString::fromStdString(newOrganisation))).removeRecursively();
}

// However many values one action changes, the file is written once, when the event loop turns.
TEST(QtProfile, WritesTheFileOncePerTurnOfTheEventLoop)
{
    const std::string organisation = "tolvane batched " + std::to_string(QCoreApplication::applicationPid());
    const QString file = ConfigFolder(QString::fromStdString(organisation)) + QStringLiteral("/tolvane.ini");
    auto profile = platform::CreateQtProfile(organisation, "tolvane");
    for (int i = 0; i < 500; ++i)
        profile->WriteInt("Many", "Key" + std::to_string(i), i);
    EXPECT_FALSE(QFile::exists(file));
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(file));
    const QSettings written(file, QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("Many/Key499")).toInt(), 499);

    // Values written as they are change nothing: the file is not written again.
    const QDateTime modified = QFileInfo(file).lastModified();
    const auto inode = [&file] {
        struct stat st { };
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = inode();
    profile->WriteInt("Many", "Key7", 7);
    profile->RemoveValue("Many", "Absent");
    QCoreApplication::processEvents();
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);

    // The next change waits for the next turn; the end of the profile writes what is left.
    const QByteArray contents = Contents(file);
    profile->WriteString("Many", "Last", "value");
    EXPECT_EQ(Contents(file), contents);
    profile.reset();
    EXPECT_NE(Contents(file).indexOf("Last=value"), -1);
    QDir(ConfigFolder(QString::fromStdString(organisation))).removeRecursively();
}

// A FIFO in the file's place would block the start for good: it is not opened, the run keeps its
// values in memory, and stderr says why.
TEST(QtProfile, AFifoInPlaceOfTheFileIsNeitherReadNorWritten)
{
    const std::string organisation = "tolvane fifo " + std::to_string(QCoreApplication::applicationPid());
    const QString folder = ConfigFolder(QString::fromStdString(organisation));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray fifo = QFile::encodeName(folder + QStringLiteral("/tolvane.ini"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    EXPECT_NE(platform::QtProfileFileName({organisation, "tolvane"}), "");
    ::testing::internal::CaptureStderr();
    {
        auto profile = platform::CreateQtProfile(organisation, "tolvane");
        profile->WriteInt("Player", "Volume", 7);
        EXPECT_EQ(profile->GetInt("Player", "Volume", 0), 7);
        QCoreApplication::processEvents();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("/tolvane.ini is not a regular file"), std::string::npos) << said;
    struct stat st { };
    ASSERT_EQ(::stat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    QDir(folder).removeRecursively();
}

// A profile that cannot be read starts with the defaults, and stderr names the file.
TEST(QtProfile, AnUnreadableProfileGivesTheDefaultsAndSaysSo)
{
    const std::string organisation
        = "tolvane unreadable " + std::to_string(QCoreApplication::applicationPid());
    const QString folder = ConfigFolder(QString::fromStdString(organisation));
    // A folder where the file should be: nothing can read it, as with a file of no permissions.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/tolvane.ini")));
    ::testing::internal::CaptureStderr();
    auto profile = platform::CreateQtProfile(organisation, "tolvane");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("tolvane: settings: the settings file "), std::string::npos) << said;
    EXPECT_NE(said.find("/tolvane.ini could not be read; using the defaults"), std::string::npos) << said;
    EXPECT_EQ(profile->GetString("FreeDB", "ServerUrl", "default"), "default");
    EXPECT_EQ(profile->GetInt("FreeDB", "ProtoLevel", 6), 6);
    QDir(folder).removeRecursively();
}

// A value beside values below its key, as a drive's own setting sits beside the one of every
// drive (drive names hold blanks, and a disc image's sheet path slashes): each reads back as
// written, and the file spells them as the README says.
TEST(QtProfile, AKeyKeepsItsValueBesideTheKeysBelowIt)
{
    const std::string organisation
        = "Tolvane profile keys " + std::to_string(QCoreApplication::applicationPid());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + QString::fromStdString(organisation);
    const std::string drive = "ReadOffset/QUILMAR CDR-5200 PLUS";
    const std::string image = "ReadOffset//home/me/discs/album.cue";
    {
        auto profile = platform::CreateQtProfile(organisation, "Tolvane");
        profile->WriteString("Import", "ReadOffset", "0");
        profile->WriteString("Import", drive, "+6");
        profile->WriteString("Import", image, "-30");
    }
    {
        auto again = platform::CreateQtProfile(organisation, "Tolvane");
        EXPECT_EQ(again->GetString("Import", "ReadOffset", ""), "0");
        EXPECT_EQ(again->GetString("Import", drive, ""), "+6");
        EXPECT_EQ(again->GetString("Import", image, ""), "-30");
        EXPECT_EQ(again->GetString("Import", "ReadOffset/OTHER DRIVE", "none"), "none");
    }
    QFile file(folder + QStringLiteral("/Tolvane.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("ReadOffset\\QUILMAR%20CDR-5200%20PLUS=+6")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nReadOffset=0")) << text.toStdString();
    QDir(folder).removeRecursively();
}

} // namespace
