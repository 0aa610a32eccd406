/*
 * Keeps an owned, ordered list of parameters with lookup by position or by name without regard to
 * case.
 */
#include "platform/ado/TParameters.h"

#include "platform/ado/EADOError.h"

TParameter *TParameters::createParameter(const QString &name, TFieldType dataType, TParameterDirection direction,
                                         int size, const QVariant &value)
{
    m_items.push_back(std::make_unique<TParameter>(name, dataType, direction, size, value));
    // The returned pointer stays valid until that parameter is removed or the list is cleared.
    return m_items.back().get();
}

TParameter *TParameters::findParam(const QString &name) const
{
    for (const auto &p : m_items) {
        // Duplicate names are allowed; a lookup returns the earliest one.
        if (p->name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    }
    return nullptr;
}

TParameter *TParameters::paramByName(const QString &name) const
{
    if (TParameter *p = findParam(name))
        return p;
    throw EADOError(QStringLiteral("Parameter '%1' not found").arg(name));
}

TParameter *TParameters::items(int index) const
{
    if (index < 0 || index >= count())
        throw EADOError(QStringLiteral("Parameter index %1 out of bounds").arg(index));
    return m_items[size_t(index)].get();
}

void TParameters::remove(int index)
{
    if (index < 0 || index >= count())
        throw EADOError(QStringLiteral("Parameter index %1 out of bounds").arg(index));
    // Destroys the parameter and shifts every later index down by one.
    m_items.erase(m_items.begin() + index);
}
