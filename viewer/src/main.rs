//! tolvane-expand: the program is the C++ viewer (main.cpp beside this file), whose
//! `main` the build script compiles and links; `tolvane-expand --help` says
//! what it does. There is no Rust `main`.

#![no_main]
