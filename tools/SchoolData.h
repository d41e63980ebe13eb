#pragma once
// A school's data folder at a scale of the demo, written with the program's
// own writers (the same bytes as the program's saves), for the benchmarks and
// for trying the program on a school's worth of data.
//
// The folder holds the shipped dictionary, comment sets and templates,
// category trees in "Trees/" with their lists, the tree
// order file "Data/zx50.tro", the students file "Data/zx50.sta" and the
// exercises the lists name, by bare names, in "Drill/": the program started
// with ZX50_DATA_DIR on the folder shows the trees and their exercises.
//
// Everything follows from the shape and a fixed seed: the same shape gives
// the same files, byte for byte, in any folder but for the students' results,
// which name their exercises by path as a session stores them.

#include <QString>
#include <QtGlobal>

// A tree of three levels: Tops categories, each with Middles below it, each
// of those with Leaves below it. Every list holds the school's lines-per-list
// exercises; a top category's holds TopExtraLines more (the branch's revision).
struct TTreeShape {
    int Tops = 0;
    int Middles = 0;
    int Leaves = 0;
    int TopExtraLines = 0;
    int Categories() const { return Tops * (1 + Middles * (1 + Leaves)); }
    int ListLines(int linesPerList) const { return Categories() * linesPerList + Tops * TopExtraLines; }
};

struct TSchoolShape {
    int Trees = 0;            // the courses' trees, each of the shape Tree
    TTreeShape Tree;
    TTreeShape BigTree;       // the whole school's tree; none while its Tops is 0
    int LinesPerList = 0;
    int ExerciseFiles = 0;
    int LargestQuestions = 0; // questions of the first exercise; the others hold 10 to 30
    int Students = 0;         // the first is the default student
    int ResultsPerStudent = 0;
};

// The shape at a scale of the demo (1 and more): 1 near the demo (3 trees of
// 12 categories, 24 exercises, 3 students with 5 results each); 10 gives 20
// trees of 200 categories, 50 exercises a list, 1,000 exercise files, 100
// students with 20 results each and an exercise of 2,000 questions; 100 gives
// a tree of 2,000 categories with 100,450 list lines, 59 trees of 200, 10,000
// exercise files, 1,000 students with 100 results each and an exercise of
// 20,000 questions. Between and beyond those each figure grows geometrically
// along its own line; the whole school's tree comes at 100, with 20
// categories for each step of scale.
TSchoolShape SchoolShapeAt(int scale);

// What a shape makes, counted without writing it (Bytes stays 0 then).
struct TSchoolFigures {
    int Trees = 0;            // every tree, the whole school's included
    int Categories = 0;       // over every tree
    int ListLines = 0;        // over every tree
    int BigTreeCategories = 0;
    int BigTreeListLines = 0;
    int ExerciseFiles = 0;
    int Questions = 0;        // over every exercise
    int Students = 0;
    int Results = 0;          // over every student
    qint64 Bytes = 0;         // of every file written
};
TSchoolFigures SchoolFigures(const TSchoolShape &shape);

// Writes the school into dataFolder, which must not hold anything yet (it is
// made when missing). shippedFolder is the content the first start puts in
// every data folder (the program folder's "demo-data"): its dictionary,
// comment sets and templates are copied as they are, its trees and exercises
// left out; "" copies none (the program then misses its dictionary at the
// start). The files are synced to the disk together at the end. False, with
// the reason in error, when a file cannot be read or written or the folder
// is not empty; figures then counts what was written.
bool MakeSchool(const QString &dataFolder, const TSchoolShape &shape, const QString &shippedFolder,
                QString *error = nullptr, TSchoolFigures *figures = nullptr);

// Names of what MakeSchool writes, for callers that open them.
QString SchoolTreeName(int tree);         // base name of course tree 0.. ("Kurs 01")
QString SchoolBigTreeName();              // base name of the whole school's tree
QString SchoolExerciseName(int index);    // file name of exercise 0.. (0 is the largest)
