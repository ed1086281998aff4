// The fuzz tree's readers report every block they pass to a callback that the fuzz driver
// defines; this program runs them without the driver and takes the reports to nowhere.
extern "C" void __sanitizer_cov_trace_pc() {}
