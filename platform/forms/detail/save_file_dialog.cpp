#include "platform/forms/detail/save_file_dialog.h"

#include "platform/forms/message_texts.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <unistd.h>

namespace {

// The longest file name, in bytes, that the file system of Folder takes.
long NameLimit(const QString& Folder)
{
    const long limit = pathconf(QFile::encodeName(Folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : 255;
}

// Why the file system would not take Path's name; empty when it would.
QString NameRefusal(const QString& Path)
{
    const QFileInfo file(Path);
    const qsizetype bytes = QFile::encodeName(file.fileName()).size();
    const long limit = NameLimit(file.absolutePath());
    return bytes > limit ? QString::fromUtf8(SFileNameTooLong).arg(bytes).arg(limit) : QString();
}

} // namespace

TSaveFileDialog::TSaveFileDialog(QWidget* Parent, const QString& Caption, const QString& Directory)
    : QFileDialog(Parent, Caption, Directory)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    FNameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    FReason = new QLabel(this);
    FReason->setObjectName(QStringLiteral("nameRefusalLabel"));
    FReason->setWordWrap(true);
    FReason->setStyleSheet(QStringLiteral("color: maroon"));
    FReason->hide();
    auto* grid = qobject_cast<QGridLayout*>(layout());
    grid->addWidget(FReason, grid->rowCount(), 0, 1, grid->columnCount());
    // After the dialog's own reaction to the text, which this one overrides.
    connect(FNameEdit, &QLineEdit::textChanged, this, [this] { CheckTypedName(); });
}

QString TSaveFileDialog::TypedPath() const
{
    const QString typed = FNameEdit->text();
    return typed.startsWith(u'/') ? typed : directory().absoluteFilePath(typed);
}

bool TSaveFileDialog::CheckTypedName()
{
    const bool typed = !FNameEdit->text().isEmpty();
    const QString refusal = typed ? NameRefusal(TypedPath()) : QString();
    FReason->setText(refusal);
    FReason->setVisible(!refusal.isEmpty());
    for (QAbstractButton* button : findChild<QDialogButtonBox*>()->buttons())
        if (findChild<QDialogButtonBox*>()->buttonRole(button) == QDialogButtonBox::AcceptRole)
            button->setEnabled(typed && refusal.isEmpty());
    return typed && refusal.isEmpty();
}

void TSaveFileDialog::accept()
{
    if (!CheckTypedName())
        return;
    const QString path = TypedPath();
    if (QFileInfo(path).isDir()) {
        setDirectory(path);
        FNameEdit->clear();
        return;
    }
    FChosen = QFileInfo(path).absoluteFilePath();
    QDialog::accept(); // not the file dialog's own, which would split the name at its quotes
}
