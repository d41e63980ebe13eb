#pragma once
// The picture-word window: the vocabulary window of DICTest.h with the
// item's picture beside the question, shrunk to fit its box when it is
// larger. The question's gaps are filled once the feedback has been heard.

#include "sessions/DICTest.h"

class TPictureBox;

class TWPDTestFrm : public TDICTestFrm {
    Q_OBJECT
public:
    explicit TWPDTestFrm(QWidget *parent = nullptr);
    ~TWPDTestFrm() override;

    TPictureBox *WPDImg;
    void LoadPicture(const QString &PictureName);
    void ShowCorrectAnswer() override;
    void CheckAnswer(QString Text) override;

protected:
    QString BackgroundPicture() const override { return QStringLiteral("WPDBack.jpg"); }
    QStringList SkinBitmaps() const override;
    int HelpNumber() const override { return 11080; }
    void ItemReady() override;
    TTypedRule Rule() const override { return TTypedRule{true, true}; }
};
