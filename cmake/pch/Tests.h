// Precompiled for the test programs: the widgets, QTest and GoogleTest.
#pragma once

#include "Widgets.h"

#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
