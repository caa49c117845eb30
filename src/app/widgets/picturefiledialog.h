#pragma once

#include <QFileDialog>
#include <QFutureWatcher>
#include <QImage>

class QLabel;

// The open-picture dialog: Qt's own file dialog with a preview of the selected
// picture beside the file list (a desktop's own dialog cannot take one). The
// preview is read by the program's own readers, with their limits, on a worker
// thread, so that no file holds up the dialog; a preview that arrives after the selection has moved on is dropped.
class PictureFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit PictureFileDialog(QWidget *parent = nullptr);
    ~PictureFileDialog() override;

    // The path the user confirmed, empty when none.
    QString chosenFile() const;

signals:
    // The preview of the file selected last is shown, or stays empty because
    // that is no readable picture.
    void previewUpdated();

private:
    void showPreview(const QString &path);
    void previewRead();

    QLabel *m_preview = nullptr;
    QFutureWatcher<QImage> *m_reading = nullptr;
};
