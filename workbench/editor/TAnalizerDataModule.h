#pragma once

#include "workbench/editor/SyntaxStyleModel.h"

#include <QObject>
#include <QString>

// Holder of the program's two style models: RealAnalyzer, copied into every SQL editor, and DemoAnalyzer,
// the working copy that the Options dialog edits, previews on DemoSample and copies back.
class TAnalizerDataModule : public QObject
{
    Q_OBJECT

public:
    explicit TAnalizerDataModule(QObject *parent = nullptr);

    static TAnalizerDataModule &instance();
    static QString DemoSample();

    SyntaxStyleModel RealAnalyzer;
    SyntaxStyleModel DemoAnalyzer;
};
