#pragma once

#include <QTranslator>

class QCoreApplication;

namespace platform {

// Qt's own Japanese texts (qtbase_ja) for its dialogs and buttons. Qt 6 moved the file-type names
// of the file dialog ("Folder", "Drive", "%1 File") to a context of their own, which catalogues
// made for Qt 5 do not have: those are looked up where Qt 5 kept them.
class QtJapaneseTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;

    // Loads qtbase_ja from Qt's translations folder and installs it in `application`, which owns
    // it; false, with the folder on stderr, when the catalogue is not there.
    static bool Install(QCoreApplication& application);

    QString translate(
        const char* context, const char* sourceText, const char* disambiguation, int n) const override;
};

} // namespace platform
