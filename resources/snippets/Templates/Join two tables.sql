SELECT a.*, b.*
FROM first_table a
JOIN second_table b ON b.first_id = a.id
