#pragma once
// The save dialog: Qt's file dialog taking the name typed as it stands. Qt's own dialog reads
// double quotes in the typed text as a list of names ("a" "b") and saves under a piece of the name
// typed; a name the file system cannot take only greys its button out. Here the name is the whole
// text typed, and one that cannot be taken is refused with the reason shown under it.
#include <QFileDialog>

class QLabel;
class QLineEdit;

class TSaveFileDialog : public QFileDialog {
public:
    TSaveFileDialog(QWidget* Parent, const QString& Caption, const QString& Directory);

    // The file named, once the dialog was accepted.
    const QString& ChosenFile() const { return FChosen; }
    void accept() override;

private:
    // The typed text as a path: relative to the folder shown unless it starts at the root.
    QString TypedPath() const;
    // Shows why the typed name cannot be taken (nothing when it can) and sets the button by it;
    // true when it can be taken.
    bool CheckTypedName();

    QLineEdit* FNameEdit;
    QLabel* FReason;
    QString FChosen;
};
