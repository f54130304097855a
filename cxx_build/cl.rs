// Where Windows keeps cl.exe and lib.exe when no variable names them: only
// a Windows build machine compiles this (and tests/build_script.sh, which
// lays out a fake Visual Studio on any machine).

use std::env;
use std::fs;
use std::process::Command;

/// cl.exe for this build's architecture: under `VCToolsInstallDir` (set by a
/// developer prompt), on PATH, or in the newest Visual Studio with the C++
/// tools, as the installer's vswhere.exe names it. If none is found,
/// `cl.exe`, whose failure to start then says what to install.
pub fn find_cl(host: &str) -> String {
    // bin\Host<build machine>\<target>, as in bin\HostX64\x64.
    let mut dash = 0;
    while dash < host.len() && host.as_bytes()[dash] != b'-' {
        dash += 1;
    }
    let tools = format!("Host{}", architecture(&host[..dash]).to_uppercase());
    let arch = architecture(&super::required("CARGO_CFG_TARGET_ARCH"));
    if let Some(dir) = super::env_var("VCToolsInstallDir") {
        let cl = path_of(&dir, &["bin", &tools, arch, "cl.exe"]);
        if is_file(&cl) {
            return cl;
        }
    }
    if let Some(cl) = on_path("cl.exe") {
        return cl;
    }
    let program_files = env::var("ProgramFiles(x86)").unwrap_or_default();
    if program_files.is_empty() {
        return String::from("cl.exe");
    }
    let vswhere = path_of(&program_files, &["Microsoft Visual Studio", "Installer", "vswhere.exe"]);
    let component = if arch == "arm64" {
        "Microsoft.VisualStudio.Component.VC.Tools.ARM64"
    } else {
        "Microsoft.VisualStudio.Component.VC.Tools.x86.x64"
    };
    let mut command = Command::new(vswhere);
    command.arg("-latest").arg("-products").arg("*").arg("-requires").arg(component);
    command.arg("-property").arg("installationPath");
    let installation = match command.output() {
        Ok(output) if output.status.success() => output.stdout,
        _ => Vec::new(),
    };
    let installation = String::from_utf8_lossy(&installation);
    let installation = installation.trim();
    if installation.is_empty() {
        return String::from("cl.exe");
    }
    let default = ["VC", "Auxiliary", "Build", "Microsoft.VCToolsVersion.default.txt"];
    let version = fs::read_to_string(path_of(installation, &default)).unwrap_or_default();
    let version = version.trim();
    let cl = path_of(installation, &["VC", "Tools", "MSVC", version, "bin", &tools, arch, "cl.exe"]);
    if version.is_empty() || !is_file(&cl) {
        return String::from("cl.exe");
    }
    cl
}

/// lib.exe beside the compiler (llvm-lib beside clang-cl or clang++), else
/// `lib.exe`.
pub fn lib_beside(compiler: &str) -> String {
    let path = if super::file_name_start(compiler) > 0 {
        Some(String::from(compiler))
    } else {
        on_path(compiler)
    };
    if let Some(path) = path {
        let dir = super::file_name_start(&path);
        for name in &["lib.exe", "llvm-lib.exe", "llvm-lib"] {
            let lib = format!("{}{name}", &path[..dir]);
            if dir > 0 && is_file(&lib) {
                return lib;
            }
        }
    }
    String::from("lib.exe")
}

/// `start` joined with each of `parts`.
fn path_of(start: &str, parts: &[&str]) -> String {
    let mut path = String::from(start);
    for part in parts {
        if !path.ends_with('/') && !path.ends_with('\\') {
            path.push(if cfg!(windows) { '\\' } else { '/' });
        }
        path.push_str(part);
    }
    path
}

fn is_file(path: &str) -> bool {
    fs::metadata(path).map_or(false, |m| m.is_file())
}

/// The file `name` in the first PATH directory that has it (on Windows,
/// `name.exe` too).
// The names are this file's own, in lower case.
#[allow(clippy::case_sensitive_file_extension_comparisons)]
fn on_path(name: &str) -> Option<String> {
    let path = env::var_os("PATH")?;
    for dir in env::split_paths(&path) {
        let dir = dir.to_string_lossy();
        let file = path_of(&dir, &[name]);
        if is_file(&file) {
            return Some(file);
        }
        let exe = format!("{file}.exe");
        if cfg!(windows) && !name.ends_with(".exe") && is_file(&exe) {
            return Some(exe);
        }
    }
    None
}

/// Visual Studio's name for an architecture, from cargo's or a triple's.
fn architecture(arch: &str) -> &'static str {
    match arch {
        "x86" | "i386" | "i586" | "i686" => "x86",
        "aarch64" => "arm64",
        _ if arch.starts_with("arm") || arch.starts_with("thumb") => "arm",
        _ => "x64",
    }
}
