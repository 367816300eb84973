#pragma once
// A large work set for benchmarks: customers, orders and order lines spread
// over a year, built once and kept between runs (it takes a while).
#include <QString>

namespace benchdata {

struct Sizes {
    int customers = 100000;
    int orders = 1000000;
    int linesPerOrder = 3;
    int days = 365;  // orders spread evenly over this many days up to lastDay()
};

// The sizes a run measures: the defaults above, or the office that
// $KELN_BENCH_CUSTOMERS and $KELN_BENCH_ORDERS name (the large office is
// 1000000 customers with 2000000 orders).
Sizes chosenSizes();

// The key the benchmark work sets are keyed with.
QString key();
// The folder that holds the built sets: $KELN_BENCH_DIR, else a folder under
// the system's temporary folder.
QString folder();
// The last day that holds orders (fixed, so runs compare).
QString lastDay();  // "yyyy-MM-dd"

// Path of a keyed work set of these sizes, built when missing. Aborts the
// program when it cannot be built.
QString ensureWorkSet(const Sizes& sizes = chosenSizes());

} // namespace benchdata
