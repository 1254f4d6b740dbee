#include "platform/ui/qt/QtProfile.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

namespace platform {
namespace {

QString FromUtf8(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// False, said on stderr, for a FIFO, a device or a socket: reading a FIFO blocks for good, a device
// never ends. A folder in its place merely fails to read.
bool MayRead(const std::string& fileName)
{
    struct stat st { };
    if (::stat(fileName.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return true;
    std::fprintf(stderr,
        "tolvane: settings: %s is not a regular file; the settings are neither read nor saved in this run\n",
        fileName.c_str());
    return false;
}

// Values are written to the file once per turn of the GUI thread's event loop, however many one
// user action changes, and at the end; a write names the file on stderr when it fails.
class QtProfile final : public Profile {
public:
    QtProfile(std::string_view organisation, std::string_view application)
    {
        if (!MayRead(QtProfileFileName({organisation, application})))
            return;
        m_settings.emplace(
            QSettings::IniFormat, QSettings::UserScope, FromUtf8(organisation), FromUtf8(application));
        if (m_settings->status() != QSettings::NoError)
            std::fprintf(stderr,
                "tolvane: settings: the settings file %s could not be read; using the defaults\n",
                QFile::encodeName(m_settings->fileName()).constData());
    }

    ~QtProfile() override { Flush(); }
    QtProfile(const QtProfile&) = delete;
    QtProfile& operator=(const QtProfile&) = delete;

    std::string GetString(std::string_view section, std::string_view key, std::string_view fallback) override
    {
        const QVariant value = Value(Key(section, key));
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
        const int value = Value(Key(section, key)).toInt(&ok);
        return ok ? value : fallback;
    }

    void WriteString(std::string_view section, std::string_view key, std::string_view value) override
    {
        SetValue(Key(section, key), FromUtf8(value));
    }

    void WriteInt(std::string_view section, std::string_view key, int value) override
    {
        SetValue(Key(section, key), value);
    }

    void RemoveValue(std::string_view section, std::string_view key) override
    {
        SetValue(Key(section, key), std::nullopt);
    }

    void Flush() override
    {
        const std::lock_guard hold(m_lock);
        m_flushPosted = false;
        if (!m_dirty || !m_settings)
            return;
        m_dirty = false;
        m_settings->sync();
        if (m_settings->status() == QSettings::AccessError)
            std::fprintf(stderr, "tolvane: settings: writing the settings file %s failed\n",
                QFile::encodeName(m_settings->fileName()).constData());
    }

private:
    QVariant Value(const QString& key)
    {
        const std::lock_guard hold(m_lock);
        if (!m_settings) {
            const auto found = m_memory.find(key);
            return found == m_memory.end() ? QVariant() : found->second;
        }
        return m_settings->value(key);
    }

    // Nothing: the value goes.
    void SetValue(const QString& key, const std::optional<QVariant>& value)
    {
        const std::lock_guard hold(m_lock);
        if (!m_settings) {
            if (value)
                m_memory[key] = *value;
            else
                m_memory.erase(key);
            return;
        }
        // A value written as it already is changes nothing, and writes nothing.
        const QVariant before = m_settings->value(key);
        if (value ? before.isValid() && before.toString() == value->toString() : !before.isValid())
            return;
        if (value)
            m_settings->setValue(key, *value);
        else
            m_settings->remove(key);
        m_dirty = true;
        // One write for everything changed until the event loop turns again.
        if (!m_flushPosted) {
            m_flushPosted = true;
            QMetaObject::invokeMethod(
                &m_context, [this] { Flush(); }, Qt::QueuedConnection);
        }
    }

    static QString Key(std::string_view section, std::string_view key)
    {
        // QSettings treats the part before the slash as a group: section "Window" with key "Left"
        // becomes Left= under [Window].
        return FromUtf8(section) + QLatin1Char('/') + FromUtf8(key);
    }

    std::mutex m_lock; // QSettings is reentrant only: one thread at a time
    std::optional<QSettings> m_settings; // nothing when the file must not be read
    std::map<QString, QVariant> m_memory; // the values of a run without a file
    bool m_dirty = false;
    bool m_flushPosted = false;
    // Receives the posted write; going first, it takes a write still queued with it.
    QObject m_context;
};

} // namespace

std::unique_ptr<Profile> CreateQtProfile(std::string_view organisation, std::string_view application)
{
    return std::make_unique<QtProfile>(organisation, application);
}

std::string QtProfileFileName(QtProfilePlace place)
{
    // A QSettings reads its file as it is made: the one asked for the organisation's own file
    // tells the folder without touching the application's file, which may be a FIFO.
    const QSettings folder(QSettings::IniFormat, QSettings::UserScope, FromUtf8(place.organisation));
    const QString root = QFileInfo(folder.fileName()).absolutePath();
    const QString file = root + QLatin1Char('/') + FromUtf8(place.organisation) + QLatin1Char('/')
        + FromUtf8(place.application) + QStringLiteral(".ini");
    return QFile::encodeName(file).toStdString();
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
