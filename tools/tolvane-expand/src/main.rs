//! tolvane-expand: the program is the C++ viewer (core/tools/main.cpp), whose
//! `main` the build script compiles and links; `tolvane-expand --help` says
//! what it does. There is no Rust `main`.

#![no_main]
