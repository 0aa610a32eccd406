/*
 * Disables the dataset's controls on construction and enables them again on destruction, whatever
 * ends the scope.
 */
#include "transfer/export/ControlsSuspension.h"

#include "platform/ado/TCustomADODataSet.h"

ControlsSuspension::ControlsSuspension(TCustomADODataSet &dataSet)
    : m_dataSet(dataSet)
{
    m_dataSet.disableControls();
}

ControlsSuspension::~ControlsSuspension()
{
    m_dataSet.enableControls();
}
