/*
 * Builds the single holder of the program's two style models on first use, parented to the
 * application, and supplies the fixed SQL text on which the Options dialog previews a style set.
 */
#include "workbench/editor/TAnalizerDataModule.h"

#include <QCoreApplication>

// Both models are members constructed with this holder as their owner, so they are destroyed
// together with it.
TAnalizerDataModule::TAnalizerDataModule(QObject *parent)
    : QObject(parent)
    , RealAnalyzer(this)
    , DemoAnalyzer(this)
{}

// The function-local static is initialised once, on the first call, and every later call returns
// the same object; called before the application object exists, the module gets no parent.
TAnalizerDataModule &TAnalizerDataModule::instance()
{
    // Parented to the application so it goes away with the widgets that listen to it.
    static TAnalizerDataModule *module = new TAnalizerDataModule(QCoreApplication::instance());
    return *module;
}

QString TAnalizerDataModule::DemoSample()
{
    // The text mixes a line comment, a block comment, a string literal, numbers, keywords, aliases
    // and operators, so one preview shows many kinds of token together.
    return QStringLiteral("-- Demo sample \n"
                          "DROP TABLE orders;\n"
                          "\n"
                          "CREATE TABLE orders (\n"
                          "    id INTEGER NOT NULL PRIMARY KEY,\n"
                          "    customer_id INTEGER,\n"
                          "    note VARCHAR(200) DEFAULT 'none',\n"
                          "    total DECIMAL(10, 2)\n"
                          ");\n"
                          "\n"
                          "/* orders with their customer, items and products */\n"
                          "SELECT c.name, o.id, p.title, i.quantity * 1.5 AS amount\n"
                          "  FROM customers c\n"
                          "  JOIN orders o ON o.customer_id = c.id\n"
                          "  JOIN order_items i ON i.order_id = o.id\n"
                          "  JOIN products p ON p.id = i.product_id\n"
                          " WHERE o.total > 100;\n");
}
