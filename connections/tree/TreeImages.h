#pragma once

#include <QIcon>

// Pictures for the image numbers of the connection tree: groups, objects and columns with their key roles.
namespace TreeImages {

constexpr int PrimaryKeyColumn = 14;
constexpr int ReferencedColumn = 183;
constexpr int Column = 161;

QIcon icon(int image);

} // namespace TreeImages
