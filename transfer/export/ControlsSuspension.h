#pragma once

class TCustomADODataSet;

// Keeps a dataset's attached grids from repainting per record while a writer walks it, also when the walk ends
// by an exception.
class ControlsSuspension
{
public:
    explicit ControlsSuspension(TCustomADODataSet &dataSet);
    ~ControlsSuspension();

    ControlsSuspension(const ControlsSuspension &) = delete;
    ControlsSuspension &operator=(const ControlsSuspension &) = delete;

private:
    TCustomADODataSet &m_dataSet;
};
