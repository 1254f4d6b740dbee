/*
 * Saves settings through one Qt-backed profile object, destroys it, and reads them back through a
 * second one, so the values must come from the INI file and not from the first object's memory.
 */
#include "platform/ui/qt/QtProfile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// The profile in its INI file under the XDG config folder (the tests' own, never the user's).
TEST(QtProfile, KeepsValuesInAnIniFileUnderTheOrganisationFolder)
{
    // The process id keeps this run's folder apart from that of another test process running at
    // the same time.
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
        // Written and then removed, so the second profile must fall back for this key.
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
        // The fallback 1 differs from the 6 saved earlier, so a stale number would show.
        EXPECT_EQ(again->GetInt("FreeDB", "ProtoLevel", 1), 1);
    }
    QDir(folder).removeRecursively();
}

} // namespace
