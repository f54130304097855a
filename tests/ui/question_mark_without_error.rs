/// disk full
#[derive(Debug, tolvane::Display)]
pub struct DiskFull;

pub fn check() -> Result<(), Box<dyn std::error::Error>> {
    Err(DiskFull)?;
    Ok(())
}
