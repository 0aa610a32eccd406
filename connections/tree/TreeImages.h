#pragma once

#include <QIcon>

// Pictures for the image numbers of the connection tree: groups, objects and columns with their key roles.
namespace TreeImages {

constexpr int PrimaryKeyColumn = 14;
constexpr int ReferencedColumn = 183;
constexpr int Column = 161;
// Groups and objects of the event and foreign-key categories.
constexpr int EventGroup = 201;
constexpr int Event = 202;
constexpr int ForeignKeyGroup = 203;
constexpr int ForeignKey = 204;

QIcon icon(int image);

} // namespace TreeImages
