SELECT COUNT(*)
FROM table_name
