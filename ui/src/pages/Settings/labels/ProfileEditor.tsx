import { SelectField, TextField } from '../../../components/Field';
import { listTemplates } from '../../../labels/templates';
import type { PrinterConnection, PrinterLanguage, PrinterProfile, TagTemplate } from '../../../labels/types';
import { NumberInput } from './NumberInput';

const LANGUAGES: { value: PrinterLanguage; label: string }[] = [
  { value: 'system', label: 'System print dialog (any printer)' },
  { value: 'tspl', label: 'TSPL — TSC, TVS, Argox, Godex' },
  { value: 'zpl', label: 'ZPL — Zebra & compatibles' },
  { value: 'escpos', label: 'ESC/POS — thermal receipt printers' },
];
const CONNECTIONS: { value: PrinterConnection; label: string }[] = [
  { value: 'system', label: 'USB / installed printer' },
  { value: 'network', label: 'Network (IP address)' },
  { value: 'serial', label: 'Serial / COM port' },
];
const BAUDS = [9600, 19200, 38400, 57600, 115200];
const DPIS = [
  { value: '203', label: '203 dpi (most label printers)' },
  { value: '300', label: '300 dpi' },
  { value: '600', label: '600 dpi' },
];

/** A name kept in a list even when it is no longer offered (a printer unplugged, a port gone). */
const withCurrent = (names: readonly string[], current: string | undefined, placeholder: string) => {
  const list = names.map((n) => ({ value: n, label: n }));
  if (current && !names.includes(current)) list.unshift({ value: current, label: `${current} (not found)` });
  if (!current) list.unshift({ value: '', label: placeholder });
  return list;
};

export function ProfileEditor({
  profile,
  templates,
  installed,
  ports,
  onChange,
}: {
  profile: PrinterProfile;
  templates: readonly TagTemplate[];
  installed: readonly string[];
  ports: readonly string[];
  onChange: (patch: Partial<PrinterProfile>) => void;
}) {
  const p = profile;
  const raw = p.language !== 'system';
  return (
    <div className="grid gap-4 border-t border-slate-100 pt-4 sm:grid-cols-2">
      <TextField label="Name" value={p.name} onChange={(name) => onChange({ name })} />
      <SelectField
        label="Printer language"
        value={p.language}
        options={LANGUAGES}
        onChange={(v) => {
          const language = v as PrinterLanguage;
          onChange(language === 'system' ? { language, connection: 'system' } : { language });
        }}
      />
      {raw && (
        <>
          <SelectField label="Connected by" value={p.connection} options={CONNECTIONS} onChange={(v) => onChange({ connection: v as PrinterConnection })} />
          {p.connection === 'system' &&
            (installed.length === 0 && !p.printer ? (
              <div className="flex flex-col gap-1.5">
                <span className="text-sm font-medium text-slate-700">Printer</span>
                <p className="rounded-lg border border-dashed border-slate-300 px-3 py-2 text-sm text-slate-500">No installed printers found.</p>
              </div>
            ) : (
              <SelectField label="Printer" value={p.printer ?? ''} options={withCurrent(installed, p.printer, 'Choose a printer')} onChange={(printer) => onChange({ printer })} />
            ))}
          {p.connection === 'network' && (
            <>
              <TextField label="IP address" placeholder="192.168.1.50" value={p.host ?? ''} onChange={(host) => onChange({ host: host.trim() })} />
              <NumberInput label="Port" value={p.port || 9100} min={1} max={65535} integer onChange={(port) => onChange({ port })} />
            </>
          )}
          {p.connection === 'serial' && (
            <>
              {ports.length === 0 && !p.serialPort ? (
                <div className="flex flex-col gap-1.5">
                  <span className="text-sm font-medium text-slate-700">Port</span>
                  <p className="rounded-lg border border-dashed border-slate-300 px-3 py-2 text-sm text-slate-500">No COM ports found.</p>
                </div>
              ) : (
                <SelectField label="Port" value={p.serialPort ?? ''} options={withCurrent(ports, p.serialPort, 'Choose a port')} onChange={(serialPort) => onChange({ serialPort })} />
              )}
              <SelectField
                label="Baud"
                value={String(p.baud || 9600)}
                options={BAUDS.map((b) => ({ value: String(b), label: String(b) }))}
                onChange={(v) => onChange({ baud: Number(v) })}
              />
            </>
          )}
          <SelectField label="Resolution" value={String(p.dpi)} options={DPIS} onChange={(v) => onChange({ dpi: Number(v) })} />
          {p.language !== 'escpos' && (
            <div className="grid grid-cols-2 gap-4">
              <NumberInput label="Darkness (1–15)" value={p.darkness ?? 8} min={1} max={15} integer onChange={(darkness) => onChange({ darkness })} />
              <NumberInput label="Speed (in/s)" value={p.speed ?? 4} min={1} max={12} integer onChange={(speed) => onChange({ speed })} />
            </div>
          )}
        </>
      )}
      <SelectField
        label="Default tag size"
        value={p.templateId}
        options={listTemplates(templates).map((t) => ({ value: t.id, label: t.name }))}
        onChange={(templateId) => onChange({ templateId })}
      />
    </div>
  );
}
