; Object tree of PostgreSQL databases, read from the system catalogues.
[Schema]
TableDirect=0
SysTables=0
ProcDirect=0
Delimiter=;
Description=PostgreSQL: tables, views and materialized views, functions, procedures, triggers, indexes, sequences, users, roles, table spaces and types
Table_owner=schemaname
Table_name=tablename
Table_source=
Table_sql=select schemaname, tablename from pg_catalog.pg_tables where schemaname not in ('pg_catalog', 'information_schema') order by schemaname, tablename
Table_open=1
View_owner=schemaname
View_name=viewname
View_source=source
View_sql=select schemaname, viewname, 'CREATE OR REPLACE VIEW ' || quote_ident(schemaname) || '.' || quote_ident(viewname) || ' AS' || chr(10) || definition as source from pg_catalog.pg_views where schemaname not in ('pg_catalog', 'information_schema') union all select schemaname, matviewname, 'CREATE MATERIALIZED VIEW ' || quote_ident(schemaname) || '.' || quote_ident(matviewname) || ' AS' || chr(10) || definition from pg_catalog.pg_matviews order by schemaname, viewname
View_open=1
Function_owner=nspname
Function_name=signature
Function_source=source
Function_sql=select n.nspname, p.proname || '(' || pg_catalog.oidvectortypes(p.proargtypes) || ')' as signature, pg_catalog.pg_get_functiondef(p.oid) as source from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on n.oid = p.pronamespace where p.prokind = 'f' and n.nspname not in ('pg_catalog', 'information_schema') order by n.nspname, signature
Function_open=1
Procedure_owner=nspname
Procedure_name=signature
Procedure_source=source
Procedure_sql=select n.nspname, p.proname || '(' || pg_catalog.oidvectortypes(p.proargtypes) || ')' as signature, pg_catalog.pg_get_functiondef(p.oid) as source from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on n.oid = p.pronamespace where p.prokind = 'p' and n.nspname not in ('pg_catalog', 'information_schema') order by n.nspname, signature
Procedure_open=1
Trigger_owner=nspname
Trigger_name=tgname
Trigger_source=source
Trigger_table=relname
Trigger_sql=select n.nspname, t.tgname, c.relname, pg_catalog.pg_get_triggerdef(t.oid) as source from pg_catalog.pg_trigger t join pg_catalog.pg_class c on c.oid = t.tgrelid join pg_catalog.pg_namespace n on n.oid = c.relnamespace where not t.tgisinternal order by n.nspname, t.tgname, c.relname
Trigger_open=1
Index_owner=schemaname
Index_name=indexname
Index_source=indexdef
Index_sql=select schemaname, indexname, indexdef from pg_catalog.pg_indexes where schemaname not in ('pg_catalog', 'information_schema') order by schemaname, indexname
Index_open=1
Sequence_owner=sequence_schema
Sequence_name=sequence_name
Sequence_source=
Sequence_sql=select sequence_schema, sequence_name from information_schema.sequences order by sequence_schema, sequence_name
Sequence_open=1
User_owner=
User_name=usename
User_source=
User_sql=select usename from pg_catalog.pg_user order by usename
User_open=1
Role_owner=
Role_name=rolname
Role_source=
Role_sql=select rolname from pg_catalog.pg_roles where not rolcanlogin and rolname not like 'pg\_%' order by rolname
Role_open=1
Table space_owner=
Table space_name=spcname
Table space_source=
Table space_sql=select spcname from pg_catalog.pg_tablespace order by spcname
Table space_open=1
User defined_owner=nspname
User defined_name=typname
User defined_source=
User defined_sql=select n.nspname, t.typname from pg_catalog.pg_type t join pg_catalog.pg_namespace n on n.oid = t.typnamespace where (t.typtype in ('d', 'e') or (t.typtype = 'c' and exists (select 1 from pg_catalog.pg_class c where c.oid = t.typrelid and c.relkind = 'c'))) and n.nspname not in ('pg_catalog', 'information_schema') order by n.nspname, t.typname
User defined_open=1
Package_open=0
Package body_open=0
Synonym_open=0
Event_open=0
Foreign key_open=0
[Plan]
Explain=EXPLAIN %s
View=
