#include "devices/printers/windows_texts.hpp"

namespace orv::devices::printers::windows {
namespace {

// Written with "\n"; the file on disk gets the CR LF line ends Windows tools expect.
constexpr const char* kScript = R"PS(param(
    [Parameter(Mandatory = $true)][string]$Printer,
    [Parameter(Mandatory = $true)][string]$File
)
$ErrorActionPreference = 'Stop'

Add-Type -TypeDefinition @'
using System;
using System.Runtime.InteropServices;

public static class OrvenilRawPrint
{
    [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Unicode)]
    public class DocInfo1
    {
        [MarshalAs(UnmanagedType.LPWStr)] public string DocName;
        [MarshalAs(UnmanagedType.LPWStr)] public string OutputFile;
        [MarshalAs(UnmanagedType.LPWStr)] public string DataType;
    }

    [DllImport("winspool.drv", EntryPoint = "OpenPrinterW", CharSet = CharSet.Unicode, SetLastError = true)]
    private static extern bool OpenPrinter(string name, out IntPtr handle, IntPtr defaults);

    [DllImport("winspool.drv")]
    private static extern bool ClosePrinter(IntPtr handle);

    [DllImport("winspool.drv", EntryPoint = "StartDocPrinterW", CharSet = CharSet.Unicode)]
    private static extern int StartDocPrinter(IntPtr handle, int level, [In] DocInfo1 info);

    [DllImport("winspool.drv")]
    private static extern bool EndDocPrinter(IntPtr handle);

    [DllImport("winspool.drv")]
    private static extern bool StartPagePrinter(IntPtr handle);

    [DllImport("winspool.drv")]
    private static extern bool EndPagePrinter(IntPtr handle);

    [DllImport("winspool.drv")]
    private static extern bool WritePrinter(IntPtr handle, byte[] bytes, int count, out int written);

    public static void Send(string printer, byte[] bytes)
    {
        IntPtr handle;
        if (!OpenPrinter(printer, out handle, IntPtr.Zero))
        {
            throw new Exception("Printer not found: " + printer);
        }
        try
        {
            DocInfo1 info = new DocInfo1();
            info.DocName = "Orvenil labels";
            info.OutputFile = null;
            info.DataType = "RAW";
            if (StartDocPrinter(handle, 1, info) == 0)
            {
                throw new Exception("Could not start the print job");
            }
            int written;
            StartPagePrinter(handle);
            WritePrinter(handle, bytes, bytes.Length, out written);
            EndPagePrinter(handle);
            EndDocPrinter(handle);
        }
        finally
        {
            ClosePrinter(handle);
        }
    }
}
'@

[OrvenilRawPrint]::Send($Printer, [System.IO.File]::ReadAllBytes($File))
)PS";

}  // namespace

std::vector<std::string> list_printers_arguments() {
  return {"-NoProfile", "-NonInteractive", "-Command", "Get-Printer | Select-Object -ExpandProperty Name"};
}

std::vector<std::string> raw_print_arguments(std::string_view script_path, std::string_view printer,
                                             std::string_view data_path) {
  return {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-File",        std::string(script_path),
          "-Printer",   std::string(printer), "-File",         std::string(data_path)};
}

std::string raw_print_script() {
  std::string out;
  for (const char* p = kScript; *p; ++p) {
    if (*p == '\n') out += '\r';
    out += *p;
  }
  return out;
}

}  // namespace orv::devices::printers::windows
