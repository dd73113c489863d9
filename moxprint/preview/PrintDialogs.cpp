/*
 * Runs the engine's print and page-setup dialogs, or hands the choice to a responder installed in
 * their place.
 */
#include "moxprint/preview/PrintDialogs.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>

namespace {

PrintDialogResponder& Responder()
{
    // Shared by both functions; it stays empty until a responder is installed.
    static PrintDialogResponder responder;
    return responder;
}

}  // namespace

void SetPrintDialogResponder(PrintDialogResponder responder) { Responder() = std::move(responder); }

bool RunPrintDialog(QPrinter& printer, PrinterChoice kind, QWidget* owner)
{
    // A responder answers even without a QApplication; only the real dialogs need one.
    if (Responder())
        return Responder()(printer, kind);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    if (kind == PrinterChoice::SetupDialog) {
        QPageSetupDialog dialog(&printer, owner);
        return dialog.exec() == QDialog::Accepted;
    }
    // Every kind other than SetupDialog gets the print dialog.
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    return dialog.exec() == QDialog::Accepted;
}
