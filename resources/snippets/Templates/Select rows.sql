SELECT *
FROM table_name
WHERE 1 = 1
ORDER BY 1
