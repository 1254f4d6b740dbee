#include "platform/ui/qt/QtJapaneseTranslator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// The context of QAbstractFileIconProvider's texts in Qt 6, and the one Qt 5 used for them.
constexpr const char* kIconProviderContext = "QAbstractFileIconProvider";
constexpr const char* kQt5IconProviderContext = "QFileDialog";

} // namespace

bool QtJapaneseTranslator::Install(QCoreApplication& application)
{
    auto translator = std::make_unique<QtJapaneseTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_ja"), folder)) {
        std::fprintf(stderr, "tolvane: window: Qt's Japanese texts (qtbase_ja.qm) are not in %s\n",
            qPrintable(folder));
        return false;
    }
    translator->setParent(&application);
    return QCoreApplication::installTranslator(translator.release());
}

QString QtJapaneseTranslator::translate(
    const char* context, const char* sourceText, const char* disambiguation, int n) const
{
    const QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    if (!text.isEmpty() || context == nullptr || std::strcmp(context, kIconProviderContext) != 0)
        return text;
    // The catalogue's entry has none of the platform notes Qt 6 adds; the lookup falls back to it.
    return QTranslator::translate(kQt5IconProviderContext, sourceText, disambiguation, n);
}

} // namespace platform
