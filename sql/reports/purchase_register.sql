-- needs: reports.view
SELECT b.id, b.bill_number, b.vendor_bill_number, b.date, b.subtotal, b.discount_amount, b.cgst, b.sgst, b.igst, b.total, b.payments, b.balance_due, v.name AS vendor_name, v.gstin AS vendor_gstin FROM bills b LEFT JOIN vendors v ON v.id = b.vendor_id WHERE b.bill_type = 'purchase' AND date(b.date) BETWEEN date(?1) AND date(?2) ORDER BY b.date
