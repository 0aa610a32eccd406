/*
 * Holds one shared GridSettings object, created on first use, whose changed signal notifyChanged
 * emits.
 */
#include "workbench/results/GridSettings.h"

GridSettings &GridSettings::instance()
{
    static GridSettings settings;
    return settings;
}

void GridSettings::notifyChanged()
{
    emit instance().changed();
}
