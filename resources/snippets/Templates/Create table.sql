CREATE TABLE table_name (
    id INTEGER PRIMARY KEY,
    name VARCHAR(100) NOT NULL,
    created DATE
)
