/*
 * Checks the ObjectSkeletons builders against exact statement texts with one parameterized test
 * over a table of cases. Each case pairs a builder call with the text it must return. The cases
 * cover calls with and without their optional parts, names holding blanks and quotes, and parts
 * that look like format marks. An omitted part leaves its gap in place: TableSkeleton("T1") gives
 * "CREATE TABLE T1 ();", and TriggerSkeleton("T1") keeps two blanks after the name and one before
 * END.
 */
#include "connections/skeletons/ObjectSkeletons.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ObjectSkeletons;

// One row of the table: the suffix of the generated test's name, the call to make and the text
// that call must return.
struct SkeletonCase
{
    const char *name;
    // Kept as a lambda so the builder runs inside the test body, where a mismatch or a thrown
    // exception is reported against this case.
    std::function<QString()> build;
    QString expected;
};

class ObjectSkeletonsTest : public testing::TestWithParam<SkeletonCase>
{
};

TEST_P(ObjectSkeletonsTest, FillsTheFormat)
{
    // Whole strings are compared, so one extra or missing blank fails the case; the view and
    // trigger rows depend on this.
    EXPECT_EQ(GetParam().build(), GetParam().expected);
}

// The last argument turns each case's name into the generated test's name, so names must stay
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectSkeletonsTest,
    testing::Values(
        SkeletonCase{"ProcedureWithoutBody", [] { return ProcedureSkeleton("P1"); },
                     "CREATE OR REPLACE PROCEDURE P1 AS ;"},
        SkeletonCase{"Procedure", [] { return ProcedureSkeleton("P1", "BEGIN NULL; END"); },
                     "CREATE OR REPLACE PROCEDURE P1 AS BEGIN NULL; END;"},
        SkeletonCase{"Sequence", [] { return SequenceSkeleton("S1"); },
                     "CREATE SEQUENCE S1 INCREMENT BY 1 START WITH 1 MAXVALUE 2147483647 MINVALUE 1;"},
        SkeletonCase{"Table", [] { return TableSkeleton("T1", "ID INT"); }, "CREATE TABLE T1 (ID INT);"},
        SkeletonCase{"TableWithoutColumns", [] { return TableSkeleton("T1"); }, "CREATE TABLE T1 ();"},
        SkeletonCase{"ViewKeepsItsTrailingBlank", [] { return ViewSkeleton("V1"); }, "CREATE OR REPLACE VIEW V1 AS ; "},
        SkeletonCase{"TriggerWithoutParts", [] { return TriggerSkeleton("T1"); },
                     "CREATE OR REPLACE TRIGGER T1  BEGIN  END;"},
        SkeletonCase{"Trigger", [] { return TriggerSkeleton("T1", "BEFORE INSERT ON X", "NULL;"); },
                     "CREATE OR REPLACE TRIGGER T1 BEFORE INSERT ON X BEGIN NULL; END;"},
        SkeletonCase{"Function", [] { return FunctionSkeleton("F1"); }, "CREATE OR REPLACE FUNCTION F1 AS ;"},
        SkeletonCase{"Role", [] { return RoleSkeleton("R1"); }, "CREATE ROLE R1 IDENTIFIED BY ;"},
        SkeletonCase{"UniqueIndex", [] { return UniqueIndexSkeleton("I1", "T1 (A)"); },
                     "CREATE UNIQUE INDEX I1 ON T1 (A);"},
        SkeletonCase{"Synonym", [] { return SynonymSkeleton("S1", "SCOTT.EMP"); }, "CREATE SYNONYM S1 FOR SCOTT.EMP;"},
        SkeletonCase{"Package", [] { return PackageSkeleton("PK1"); }, "CREATE OR REPLACE PACKAGE PK1 AS ;"},
        SkeletonCase{"PackageBody", [] { return PackageBodySkeleton("PK1"); },
                     "CREATE OR REPLACE PACKAGE BODY PK1 AS ;"},
        SkeletonCase{"User", [] { return UserSkeleton("U1"); }, "CREATE USER U1 IDENTIFIED BY ;"},
        SkeletonCase{"NameWithBlanksAndQuotesIsUnchanged", [] { return TableSkeleton("my \"odd\" 'table'"); },
                     "CREATE TABLE my \"odd\" 'table' ();"},
        SkeletonCase{"PartHoldingAFormatMarkStays", [] { return SynonymSkeleton("%s", "%1"); },
                     "CREATE SYNONYM %s FOR %1;"}),
    [](const testing::TestParamInfo<SkeletonCase> &info) { return info.param.name; });

} // namespace
