/*
 * Keeps a program's settings as section and key pairs in a per-user INI file through QSettings.
 * Reads return the caller's fallback when no usable value is found, and each write or removal is
 * followed at once by a sync to disk. CarryOverQtProfile works without the Profile class: it finds
 * both files through QtProfileFileName and copies the values from one QSettings to the other.
 */
#include "platform/ui/qt/QtProfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace platform {
namespace {

QString FromUtf8(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class QtProfile final : public Profile {
public:
    QtProfile(std::string_view organisation, std::string_view application)
        : m_settings(
            QSettings::IniFormat, QSettings::UserScope, FromUtf8(organisation), FromUtf8(application))
    {
        if (m_settings.status() != QSettings::NoError)
            std::fprintf(stderr,
                "tolvane: settings: the settings file %s could not be read; using the defaults\n",
                QFile::encodeName(m_settings.fileName()).constData());
    }

    std::string GetString(std::string_view section, std::string_view key, std::string_view fallback) override
    {
        // Only a missing key gives the fallback; a key stored with empty text returns that empty
        // text. An unquoted Rock,Pop is read as two items and comes back as "Rock, Pop", so the
        // spacing in the file is not kept.
        const QVariant value = m_settings.value(Key(section, key));
        if (!value.isValid())
            return std::string(fallback);
        // A value typed into the file with a comma and no quotes reads as a list: it is one text.
        if (value.typeId() == QMetaType::QStringList)
            return value.toStringList().join(QStringLiteral(", ")).toStdString();
        return value.toString().toStdString();
    }

    int GetInt(std::string_view section, std::string_view key, int fallback) override
    {
        bool ok = false;
        // Values read from an INI file are text, so "12" converts to 12, while "12px" or a missing
        // key clears ok and gives the fallback.
        const int value = m_settings.value(Key(section, key)).toInt(&ok);
        return ok ? value : fallback;
    }

    void WriteString(std::string_view section, std::string_view key, std::string_view value) override
    {
        m_settings.setValue(Key(section, key), FromUtf8(value));
        Sync();
    }

    void WriteInt(std::string_view section, std::string_view key, int value) override
    {
        m_settings.setValue(Key(section, key), value);
        Sync();
    }

    void RemoveValue(std::string_view section, std::string_view key) override
    {
        // QSettings also removes whatever is stored beneath the key, so removing a/b takes a/b/c
        // with it.
        m_settings.remove(Key(section, key));
        Sync();
    }

private:
    // Writes the file at once, so that a crash loses nothing; a failed write is told on stderr.
    void Sync()
    {
        m_settings.sync();
        if (m_settings.status() == QSettings::AccessError)
            std::fprintf(stderr, "tolvane: settings: writing the settings file %s failed\n",
                QFile::encodeName(m_settings.fileName()).constData());
    }

    static QString Key(std::string_view section, std::string_view key)
    {
        // QSettings treats the part before the slash as a group: section "Window" with key "Left"
        // becomes Left= under [Window].
        return FromUtf8(section) + QLatin1Char('/') + FromUtf8(key);
    }

    QSettings m_settings;
};

} // namespace

std::unique_ptr<Profile> CreateQtProfile(std::string_view organisation, std::string_view application)
{
    return std::make_unique<QtProfile>(organisation, application);
}

std::string QtProfileFileName(QtProfilePlace place)
{
    // Made only to learn the file name; with nothing set, no file is written. The result is in the
    // file system's encoding, so callers that need a QString again use QFile::decodeName.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, FromUtf8(place.organisation),
        FromUtf8(place.application));
    return QFile::encodeName(settings.fileName()).toStdString();
}

bool CarryOverQtProfile(QtProfilePlace from, QtProfilePlace to)
{
    const QString newFile = QFile::decodeName(QtProfileFileName(to).c_str());
    const QString oldFile = QFile::decodeName(QtProfileFileName(from).c_str());
    // Anything at the new path, even a directory, stops the copy, while the old path must lead to
    // a regular file.
    if (QFileInfo::exists(newFile) || !QFileInfo(oldFile).isFile())
        return false;
    const QSettings old(oldFile, QSettings::IniFormat);
    QSettings carried(newFile, QSettings::IniFormat);
    for (const QString& key : old.allKeys())
        carried.setValue(key, old.value(key));
    // setValue changes only memory, so a failed write shows in the status only after this sync.
    carried.sync();
    if (carried.status() != QSettings::NoError) {
        std::fprintf(stderr, "tolvane: settings: the settings of %s could not be saved at %s\n",
            QFile::encodeName(oldFile).constData(), QFile::encodeName(newFile).constData());
        return false;
    }
    std::fprintf(stderr, "tolvane: settings: the settings of %s are now kept in %s\n",
        QFile::encodeName(oldFile).constData(), QFile::encodeName(newFile).constData());
    return true;
}

} // namespace platform
