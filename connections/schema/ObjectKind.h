#pragma once

// What a node of the connection tree stands for. The tree's image numbers are pictures only: functions and
// procedures share one, so the kind is carried beside it.
enum class ObjectKind {
    None,
    Connection,
    Group,
    Function,
    Table,
    TableSpace,
    Trigger,
    Package,
    PackageBody,
    Procedure,
    User,
    View,
    Index,
    Synonym,
    Role,
    Sequence,
    UserDefined,
    Event,
    ForeignKey,
    Column,
    PrimaryKeyColumn,
    ReferencedColumn,
};
