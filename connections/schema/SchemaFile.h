#pragma once

#include "connections/schema/SchemaCategories.h"

#include <QString>
#include <QStringList>

#include <array>

// Schema files: INI files "<name>.scm" in the data folder's schemas folder holding, for one kind of database,
// the SQL and result columns of each tree category, the direct catalogue switches, the statement delimiter
// and the explain-plan statements. Keys are built on the category stem; the settings they are copied into on
// the caption.
class SchemaFile
{
public:
    SchemaFile() = delete;

    static inline const QString Extension = QStringLiteral(".scm");
    static inline const QString SchemaSection = QStringLiteral("Schema");
    static inline const QString PlanSection = QStringLiteral("Plan");

    struct Category
    {
        QString owner;
        QString name;
        QString source;
        QString sql;
        bool open = false;
        // The column naming the object's table; empty for most categories.
        QString table;
    };

    // Everything a schema file holds; categories[0] is category 1.
    struct Content
    {
        bool tableDirect = false;
        bool sysTables = false;
        bool procDirect = false;
        QString delimiter = QStringLiteral(";");
        QString description;
        QString planExplain;
        QString planView;
        std::array<Category, SchemaCategories::Count> categories;
    };

    // The schemas folder, ending in "/".
    static QString folder();
    // The file of a schema: the name as given (".scm" added when it has none), found without regard to case.
    static QString path(const QString &Fname);
    // The "*.scm" files of the schemas folder, as the file system lists them.
    static QStringList list();

    // Why a typed schema name cannot be used (it would leave the schemas folder or is empty), or empty text.
    static QString nameProblem(const QString &name);
    // Throws ConnectionError with the problem.
    static void validateName(const QString &name);

    static Content read(const QString &fileName);
    // Writes every key of the content into the file, created or updated in place (other keys stay).
    static void write(const QString &fileName, const Content &content);

    // Copies the schema file into the settings; false, and nothing changed, when the file does not exist.
    // Switches the settings' write-through cache on for good.
    static bool LoadSchema(const QString &Fname);
    // The content as the settings hold it now.
    static Content fromSettings();

    // Copies the shipped schema files into the schemas folder when they are missing there.
    static void installShipped();

    // True for "1", "-3", any non-zero whole number.
    static bool toBool(const QString &text);
};
