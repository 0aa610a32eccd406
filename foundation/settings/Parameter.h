#pragma once

#include <QString>

class Rule;

// A named text value inside a Rule.
class Parameter
{
public:
    explicit Parameter(const QString &parameterName);

    QString GetName() const { return m_name; }
    QString GetValue() const { return m_value; }
    void SetName(const QString &newName);
    void SetValue(const QString &newValue) { m_value = newValue; }

private:
    friend class Rule;
    QString m_name;
    QString m_value;
    Rule *m_owner = nullptr; // told about renames so its name index stays right
};
