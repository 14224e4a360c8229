// UnInstallVistrel's window: three questions (uninstall at all, the collections too, a
// final confirmation), then the removal of what the installer laid down.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class TspSkinMessage;

namespace unVstMain {

// Deletes the files directly in folder (subfolders are neither entered nor deleted) and,
// when remove is true, removes the folder once it is empty. A link is removed, never
// followed. Does nothing for an empty text, the root folder, the home folder or
// ~/.local/bin, however written: a wrong install folder must not empty those.
void EmptyFolder(const QString& folder, bool remove);

// ~/.local/opt/Tallowmere Software/Vistrel, used when the registry names no install folder.
QString DefaultInstallFolder();

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    bool DeleteCollections() const { return deleteCollections_; }
    // The install folder RemoveProduct worked on.
    QString InstallFolder() const { return installDir_; }

    void RemoveProduct();

    void FormShow();
    void btnYesClick();
    void btnNoClick();
    void btnCollectionYesClick();
    void btnCollectionNoClick();
    void btnFinalYesClick();
    void btnFinalNoClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowFinalQuestion();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* btnYes = nullptr;
    QPushButton* btnNo = nullptr;
    QLabel* lblCollectionToo = nullptr;
    QPushButton* btnCollectionYes = nullptr;
    QPushButton* btnCollectionNo = nullptr;
    QLabel* lblReconfirm = nullptr;
    QLabel* lblFinalUninstall = nullptr;
    QPushButton* btnFinalYes = nullptr;
    QPushButton* btnFinalNo = nullptr;
    TspSkinMessage* spSkinMessage1 = nullptr;

    bool deleteCollections_ = false;
    QString installDir_;
};

} // namespace unVstMain
