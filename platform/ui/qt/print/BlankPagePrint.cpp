// The print module: Qt's print dialog and a blank page, the program's only use of Qt's print
// support. Everything but the entry point is hidden (the target's visibility is hidden).
#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cstdio>

#include "platform/ui/qt/print/PrintModuleEntry.h"

namespace {

bool PrintBlankPage(const char* documentName, std::size_t size)
{
    QPrinter printer;
    printer.setDocName(QString::fromUtf8(documentName, static_cast<qsizetype>(size)));
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        std::fprintf(stderr, "tolvane: print: printing \"%s\" to \"%s\": the printer could not be opened\n",
            printer.docName().toLocal8Bit().constData(), printer.printerName().toLocal8Bit().constData());
        return false;
    }
    // The view draws nothing: the page stays blank.
    return painter.end();
}

constexpr platform::PrintModuleEntry kEntry {platform::kPrintModuleVersion, &PrintBlankPage};

} // namespace

extern "C" __attribute__((visibility("default"))) const platform::PrintModuleEntry* tolvane_print_module()
{
    return &kEntry;
}
