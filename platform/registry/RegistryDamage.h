#pragma once

#include "platform/registry/RegistryError.h"

// A registry store whose content is damaged in a way that reads must report rather than take for no content.
class RegistryDamage : public RegistryError
{
public:
    using RegistryError::RegistryError;
};
