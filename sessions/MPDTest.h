#pragma once
// The multiple-choice window with a picture: the choice window of MLTTest.h
// beside the item's picture, shown at its own size in the middle of its box.

#include "sessions/MLTTest.h"

class TPictureBox;

class TMPDTestFrm : public TMLTTestFrm {
    Q_OBJECT
public:
    explicit TMPDTestFrm(QWidget *parent = nullptr);

    TPictureBox *MPDImg;
    void LoadPicture(const QString &PictureName);

protected:
    void ShowItem(TQuestionItem &item) override;
    QString BackgroundPicture() const override { return QStringLiteral("MPDBack.jpg"); }
    QStringList SkinBitmaps() const override;
    int HelpNumber() const override { return 11090; }
    bool CapitaliseFilledQuestion() const override { return false; }
    bool ChoiceStopsMp3() const override { return false; }
    QStringList AnswerSkins() const override;
    QString EndMarkSeparator() const override { return TSessionFrm::EndMarkSeparator(); }
    // The picture too.
    QRect ChoiceArea() const override;
};
