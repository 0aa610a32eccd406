; Any ODBC data source: tables and procedures from the driver's catalogue, no engine SQL.
[Schema]
TableDirect=1
SysTables=0
ProcDirect=1
Delimiter=;
Description=Generic ODBC data source: tables and procedures from the ODBC catalogue
Table_open=1
Procedure_open=1
Function_open=0
Table space_open=0
Trigger_open=0
Package_open=0
Package body_open=0
User_open=0
View_open=0
Index_open=0
Synonym_open=0
Role_open=0
Sequence_open=0
User defined_open=0
Event_open=0
Foreign key_open=0
[Plan]
Explain=
View=
