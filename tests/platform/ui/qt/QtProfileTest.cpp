#include "platform/ui/qt/QtProfile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("blocked/Tolvane.ini failed"), std::string::npos) << said;
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QDir(root).removeRecursively();
}

} // namespace
