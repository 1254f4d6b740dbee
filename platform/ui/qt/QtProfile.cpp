#include "platform/ui/qt/QtProfile.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace platform {
namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class QtProfile final : public Profile {
public:
    QtProfile(std::string_view organisation, std::string_view application)
        : m_settings(
            QSettings::IniFormat, QSettings::UserScope, FromUtf8(organisation), FromUtf8(application))
    {
    }

    std::string GetString(std::string_view section, std::string_view key, std::string_view fallback) override
    {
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
        return FromUtf8(section) + QLatin1Char('/') + FromUtf8(key);
    }

    QSettings m_settings;
};

} // namespace

std::unique_ptr<Profile> CreateQtProfile(std::string_view organisation, std::string_view application)
{
    return std::make_unique<QtProfile>(organisation, application);
}

} // namespace platform
