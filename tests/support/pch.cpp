// Builds the test programs' precompiled header.
