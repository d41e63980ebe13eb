/*
 * Test fixture that, before each test, saves the current options, writes a six-line dictionary
 * with its index and a list of endings into the test data folder, writes a language file whose
 * [Dictionary] section maps tag names to English display names, and sends message boxes to a
 * recorder. TearDown clears the file writer, password prompt and input query hooks and restores
 * the saved options, so tests that install those hooks or change options leave nothing behind.
 * Tests can rewrite the dictionary or the language file, read files back as bytes or lines, and
 * make index writes fail through FailIndexWrites.
 */
#pragma once
// A small dictionary in a test data folder, a language file with display
// names of the tags, and scripted message boxes, for the dictionary window
// and its entry editor.

#include <gtest/gtest.h>

#include <QDir>

#include "authoring/DictEditModel.h"
#include "authoring/dict.h"
#include "core/cfg.h"
#include "core/dictsearch.h"
#include "core/tools.h"
#include "core/ui/tools_ui.h"
#include "platform/Cp1250.h"
#include "platform/SafeFile.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"

inline QString U8(const char *text) { return QString::fromUtf8(text); }

class DictFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // The options are saved before anything changes them, so TearDown can restore them after
        // SetUp sets ProgramDir and the language file name.
        OldOptions = ZXOptions;
        DataDir = Folders.DataDir();
        AddIniFile = DataDir + "Data/zx50.add";
        QDir().mkpath(DataDir + "DICT");
        WriteDictionary(Lines, Index);
        ASSERT_TRUE(SaveStringsToFile({"s", "es"}, DataDir + DictEndingsName));
        ZXOptions.ProgramDir = Folders.ProgramDir();
        // The name is relative; WriteLanguage writes the file into the program folder set on the
        // line above.
        ZXOptions.Language.FileName = "test.lng";
        WriteLanguage(EnglishNames);
        SetZXMessageBoxes(&Boxes);
    }
    void TearDown() override
    {
        // Every hook is reset here whether or not a test set it; SetUp itself installs only the
        // message boxes.
        SetZXMessageBoxes(nullptr);
        SetDictFileWriter(nullptr);
        SetDictPasswordPrompt(nullptr);
        SetInputQuery(nullptr);
        ZXOptions = OldOptions;
    }

    void WriteDictionary(const QStringList &lines, const QStringList &index)
    {
        ASSERT_TRUE(SaveStringsToFile(lines, DataDir + DictFileName));
        ASSERT_TRUE(SaveStringsToFile(index, DataDir + DictIndexFileName));
    }
    // The [Dictionary] section of the language file, with a window section.
    void WriteLanguage(const QStringList &dictionary)
    {
        // The window section comes before [Dictionary], so the caller's lines appended below fall
        // into the dictionary section.
        QStringList lines = {"[DictEditCaptions]", ".Caption=Entry of the dictionary", "btSave.Caption=Save it",
                             "", "[Dictionary]"};
        lines << dictionary;
        ASSERT_TRUE(SaveStringsToFile(lines, Folders.ProgramDir() + "test.lng"));
    }
    QByteArray Bytes(const char *file) const
    {
        QByteArray b;
        ReadWholeFile(DataDir + file, b);
        return b;
    }
    QStringList FileLines(const char *file) const
    {
        QStringList lines;
        LoadStringsFromFile(lines, DataDir + file);
        return lines;
    }
    // Makes the next write of the index fail.
    void FailIndexWrites()
    {
        const QString index = DataDir + DictIndexFileName;
        // The path is matched by prefix, so every write to a path that begins with the index path
        // fails with the disk-full text, which is stored only when the caller passes an error
        // string. Every other path goes through WriteFileSafely. The hook stays in place until
        // TearDown clears it.
        SetDictFileWriter([index](const QString &path, const QByteArray &data, QString *error) {
            if (path.startsWith(index)) {
                if (error) *error = "The disk is full.";
                return false;
            }
            return WriteFileSafely(path, data, error);
        });
    }

    TestFolders Folders;
    TZXOptions OldOptions;
    RecordingBoxes Boxes;
    QStringList EnglishNames = {"rzeczownik=noun", "czasownik=verb", U8("przysłówek=adverb"),
                                "liczba-mnoga=plural", "lub=or", "znaczenie=meaning", "zwrot=phrase",
                                "znaczenie-zwrotu=translation", U8("trzecia-osoba-lp=he/she/it")};
    // 0 dog (noun), 1 dog (verb), 2 empty, 3 colour with its alternative, 4 be, 5 cat
    QStringList Lines = {U8("[rzeczownik]dog[znaczenie]pies[zwrot]hot dog[znaczenie-zwrotu]parówka"),
                         U8("[czasownik]dog[znaczenie]tropić"),
                         QString(),
                         U8("[rzeczownik]colour[lub]color[znaczenie]kolor"),
                         U8("[czasownik]be[pierwsza-osoba-lp]am[trzecia-osoba-lp]is[znaczenie]być"),
                         U8("[rzeczownik]cat[znaczenie]kot")};
    QStringList Index = {"be=4;", "cat=5;", "color=3;", "colour=3;", "dog=0;1;"};
};
