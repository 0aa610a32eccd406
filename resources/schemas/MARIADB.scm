; Object tree of MariaDB and MySQL databases, read from information_schema for the current database.
[Schema]
TableDirect=0
SysTables=0
ProcDirect=0
Delimiter=;
Description=MariaDB: tables, views, functions, procedures, triggers, indexes, sequences, users, events and foreign keys of the current database
Table_owner=
Table_name=table_name
Table_source=
Table_sql=select table_name from information_schema.tables where table_schema = database() and table_type = 'BASE TABLE' order by table_name
Table_open=1
View_owner=
View_name=table_name
View_source=source
View_sql=select table_name, concat('CREATE OR REPLACE VIEW ', concat('`', replace(table_name, '`', '``'), '`'), ' AS ', view_definition, if(check_option in ('LOCAL', 'CASCADED'), concat(' WITH ', check_option, ' CHECK OPTION'), '')) as source from information_schema.views where table_schema = database() order by table_name
View_open=1
Function_owner=
Function_name=routine_name
Function_source=source
Function_sql=select r.routine_name, concat('CREATE FUNCTION ', concat('`', replace(r.routine_name, '`', '``'), '`'), '(', coalesce((select group_concat(concat(concat('`', replace(p.parameter_name, '`', '``'), '`'), ' ', p.dtd_identifier) order by p.ordinal_position separator ', ') from information_schema.parameters p where p.specific_schema = r.routine_schema and p.specific_name = r.specific_name and p.routine_type = r.routine_type and p.ordinal_position > 0), ''), ')', char(10 using utf8mb4), 'RETURNS ', r.dtd_identifier, if(r.is_deterministic = 'YES', concat(char(10 using utf8mb4), 'DETERMINISTIC'), ''), if(r.sql_data_access <> 'CONTAINS SQL', concat(char(10 using utf8mb4), r.sql_data_access), ''), if(r.security_type = 'INVOKER', concat(char(10 using utf8mb4), 'SQL SECURITY INVOKER'), ''), if(r.routine_comment <> '', concat(char(10 using utf8mb4), 'COMMENT ', quote(r.routine_comment)), ''), char(10 using utf8mb4), r.routine_definition) as source from information_schema.routines r where r.routine_schema = database() and r.routine_type = 'FUNCTION' order by r.routine_name
Function_open=1
Procedure_owner=
Procedure_name=routine_name
Procedure_source=source
Procedure_sql=select r.routine_name, concat('CREATE PROCEDURE ', concat('`', replace(r.routine_name, '`', '``'), '`'), '(', coalesce((select group_concat(concat(p.parameter_mode, ' ', concat('`', replace(p.parameter_name, '`', '``'), '`'), ' ', p.dtd_identifier) order by p.ordinal_position separator ', ') from information_schema.parameters p where p.specific_schema = r.routine_schema and p.specific_name = r.specific_name and p.routine_type = r.routine_type and p.ordinal_position > 0), ''), ')', if(r.is_deterministic = 'YES', concat(char(10 using utf8mb4), 'DETERMINISTIC'), ''), if(r.sql_data_access <> 'CONTAINS SQL', concat(char(10 using utf8mb4), r.sql_data_access), ''), if(r.security_type = 'INVOKER', concat(char(10 using utf8mb4), 'SQL SECURITY INVOKER'), ''), if(r.routine_comment <> '', concat(char(10 using utf8mb4), 'COMMENT ', quote(r.routine_comment)), ''), char(10 using utf8mb4), r.routine_definition) as source from information_schema.routines r where r.routine_schema = database() and r.routine_type = 'PROCEDURE' order by r.routine_name
Procedure_open=1
Trigger_owner=
Trigger_name=trigger_name
Trigger_source=source
Trigger_sql=select trigger_name, concat('CREATE TRIGGER ', concat('`', replace(trigger_name, '`', '``'), '`'), ' ', action_timing, ' ', event_manipulation, ' ON ', concat('`', replace(event_object_table, '`', '``'), '`'), ' FOR EACH ROW ', action_statement) as source from information_schema.triggers where trigger_schema = database() order by trigger_name
Trigger_open=1
Index_owner=table_name
Index_name=index_name
Index_source=
Index_sql=select table_name, index_name from information_schema.statistics where table_schema = database() group by table_name, index_name order by table_name, index_name
Index_open=1
Sequence_owner=
Sequence_name=table_name
Sequence_source=
Sequence_sql=select table_name from information_schema.tables where table_schema = database() and table_type = 'SEQUENCE' order by table_name
Sequence_open=1
User_owner=
User_name=grantee
User_source=
User_sql=select distinct grantee from information_schema.user_privileges order by grantee
User_open=1
Event_owner=
Event_name=event_name
Event_source=event_definition
Event_sql=select event_name, event_definition from information_schema.events where event_schema = database() order by event_name
Event_open=1
Foreign key_owner=table_name
Foreign key_name=constraint_name
Foreign key_source=
Foreign key_sql=select table_name, constraint_name from information_schema.referential_constraints where constraint_schema = database() order by table_name, constraint_name
Foreign key_open=1
Table space_open=0
Package_open=0
Package body_open=0
Synonym_open=0
Role_open=0
User defined_open=0
[Plan]
Explain=EXPLAIN %s
View=
