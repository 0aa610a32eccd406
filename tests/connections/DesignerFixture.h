#pragma once

#include "connections/designer/TTabForm.h"
#include "shell/FormFactory.h"
#include "tests/connections/TreeFixture.h"

// TreeFixture for the table designer: what a test gives the designer and the form factory is taken back after it.
class DesignerFixture : public TreeFixture
{
protected:
    void TearDown() override
    {
        FormFactory::reset();
        TreeFixture::TearDown();
    }
};
