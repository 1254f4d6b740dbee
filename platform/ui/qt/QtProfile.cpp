#include "platform/ui/qt/QtProfile.h"

#include <QSettings>
#include <QString>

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
        return value.isValid() ? value.toString().toStdString() : std::string(fallback);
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
        m_settings.sync();
    }

    void WriteInt(std::string_view section, std::string_view key, int value) override
    {
        m_settings.setValue(Key(section, key), value);
        m_settings.sync();
    }

    void RemoveValue(std::string_view section, std::string_view key) override
    {
        m_settings.remove(Key(section, key));
        m_settings.sync();
    }

private:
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
