#pragma once

#include "connections/schema/ObjectKind.h"

#include <QString>

// The object categories of the connection tree, one row each: the kind of its objects, the caption the tree
// and the settings use (the stem of the schema file's keys is built on it), the images of the group and its
// objects, what the tree does with an object, and the kind under which a selected object is published.
class SchemaCategories
{
public:
    SchemaCategories() = delete;

    struct Row
    {
        ObjectKind kind;
        const char *caption;
        // Numbers of the shared image list, as saved files and settings name them.
        int groupIcon;
        int itemImage;
        // The main window's pop-up menu of an object; "GroupMenu" where objects have none of their own.
        const char *menu;
        // The main window's command that "New" on the group runs; nullptr for "NewTable".
        const char *createCommand;
        // The skeleton an object's default action opens with its name; nullptr for none.
        QString (*skeleton)(const QString &name);
        // The default action opens the object's own code instead of a skeleton.
        bool opensSource;
        // The category the "View source" command looks an object's source up by; nullptr for "Package bodys".
        const char *sourceCategory;
    };

    static constexpr int Count = 16;
    static constexpr int UserDefined = 14;
    static constexpr int Events = 15;
    static constexpr int ForeignKeys = 16;

    // Row of category k (1 to Count); any other index gives "User defined".
    static const Row &row(int k);
    // The category of objects of that kind; 0 for a connection, group or column.
    static int indexOfKind(ObjectKind kind);
    // The category whose objects carry this image first; 0 when none. Functions and procedures share one.
    static int indexOfItemImage(int image);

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
