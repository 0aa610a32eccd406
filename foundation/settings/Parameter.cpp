/*
 * Holds a parameter's name and value, and on a rename has its owning Rule rebuild its name index.
 */
#include "foundation/settings/Parameter.h"

#include "foundation/settings/Rule.h"

Parameter::Parameter(const QString &parameterName)
    : m_name(parameterName)
{}

void Parameter::SetName(const QString &newName)
{
    m_name = newName;
    if (m_owner)
        m_owner->reindex();
}
