; Object tree of SQLite databases, read from sqlite_master.
[Schema]
TableDirect=0
SysTables=0
ProcDirect=0
Delimiter=;
Description=SQLite: tables, views, indexes and triggers from sqlite_master
Table_owner=
Table_name=name
Table_source=sql
Table_sql=select name, sql from sqlite_master where type = 'table' and name not like 'sqlite\_%' escape '\' and name not in (select name from pragma_table_list where type = 'shadow') order by name
Table_open=1
View_owner=
View_name=name
View_source=sql
View_sql=select name, sql from sqlite_master where type = 'view' order by name
View_open=1
Index_owner=
Index_name=name
Index_source=sql
Index_sql=select name, sql from sqlite_master where type = 'index' and sql is not null order by name
Index_open=1
Trigger_owner=
Trigger_name=name
Trigger_source=sql
Trigger_sql=select name, sql from sqlite_master where type = 'trigger' order by name
Trigger_open=1
Function_open=0
Table space_open=0
Package_open=0
Package body_open=0
Procedure_open=0
User_open=0
Synonym_open=0
Role_open=0
Sequence_open=0
User defined_open=0
Event_open=0
Foreign key_open=0
[Plan]
Explain=EXPLAIN QUERY PLAN %s
View=
