#pragma once

#include <QString>

// The object categories of the connection tree and their names: the caption the tree and the
// settings use, the stem the schema file's keys are built on, the images of the group and its objects, and
// the kind under which a selected object is published.
class SchemaCategories
{
public:
    SchemaCategories() = delete;

    static constexpr int Count = 16;
    static constexpr int UserDefined = 14;
    static constexpr int Events = 15;
    static constexpr int ForeignKeys = 16;

    // Caption of category k (1 to Count); any other index gives "User defined".
    static QString GetObjName(int ObjIndex);
    // The stem of a caption: no leading "SQL", a capital first letter, one final "s" dropped, and the
    // spellings of "Packagebd", "Userdefined", "Index" and "TABLESPACE" put right.
    static QString GenerateName(const QString &Caption);

    // Shared image numbers of category k: the group node's icon and its objects' image.
    static int groupIcon(int k);
    static int itemImage(int k);
    // The category whose group icon this is; 0 when none.
    static int indexOfGroupIcon(int icon);
    // The category of a caption (letter case ignored); 0 when none.
    static int indexOfCaption(const QString &caption);
    // The selection kind readers look a category's objects up by: the caption, but "Package Bodys" and
    // "Tablespaces" as the readers spell them.
    static QString selectionKind(const QString &caption);
    // The builder's check box of category k: "SQL" + the caption without blanks, lower-cased.
    static QString checkBoxName(int k);
};
