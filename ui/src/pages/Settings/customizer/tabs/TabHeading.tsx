export function TabHeading({ title, help }: { title: string; help?: string }) {
  return (
    <div className="mb-3">
      <h3 className="text-sm font-semibold text-ink">{title}</h3>
      {help && <p className="text-xs text-slate-500">{help}</p>}
    </div>
  );
}
