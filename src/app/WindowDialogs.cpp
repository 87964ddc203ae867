#include "app/WindowDialogs.h"

#include "app/MessageDialog.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>

namespace travonix {

void QtWindowDialogs::showMessage(QWidget* parent, const QString& text, const QString& title) {
    MessageDialog box(parent, title, text, {QStringLiteral("OK")}, 0);
    box.exec();
}

bool QtWindowDialogs::offerAction(QWidget* parent, const QString& text, const QString& title,
                                  const QString& action) {
    MessageDialog box(parent, title, text, {QStringLiteral("OK"), action}, 0);
    box.exec();
    return box.chosen() == 1;
}

// Escape and the close box answer No.
bool QtWindowDialogs::askYesNo(QWidget* parent, const QString& text, const QString& title,
                               bool yesIsDefault) {
    MessageDialog box(parent, title, text, {QStringLiteral("&Yes"), QStringLiteral("&No")},
                      yesIsDefault ? 0 : 1);
    box.exec();
    return box.chosen() == 0;
}

std::optional<QString> QtWindowDialogs::askText(QWidget* parent, const QString& prompt,
                                                const QString& title, const QString& defaultText) {
    bool ok = false;
    QString text =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtWindowDialogs::chooseElfFile(QWidget* parent, const QString& currentElf) {
    QFileDialog dialog(parent, QStringLiteral("Select ELF File"));
    dialog.setObjectName(QStringLiteral("elfFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The name is checked when the disassembly starts, not here.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Apps (*.elf)"), QStringLiteral("All files (*.*)")});
    dialog.setDefaultSuffix(QStringLiteral("elf"));
    const QString start = currentElf.isEmpty() ? lastElfFile_ : currentElf;
    if (!start.isEmpty()) {
        dialog.setDirectory(QFileInfo(start).absolutePath());
        dialog.selectFile(start);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    lastElfFile_ = dialog.selectedFiles().front();
    return lastElfFile_;
}

QString QtWindowDialogs::chooseFolder(QWidget* parent, const QString& title,
                                      const QString& startFolder) {
    return QFileDialog::getExistingDirectory(parent, title, startFolder);
}

QString QtWindowDialogs::chooseProgram(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Select the disassembler"),
                                        QString(),
                                        QStringLiteral("objdump (*objdump*);;All files (*)"));
}

} // namespace travonix
