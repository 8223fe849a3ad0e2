// The program the test programs share their precompiled headers with; it runs no test.
